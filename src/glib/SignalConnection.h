#pragma once
// A signal handler that is disconnected when this object goes away, so a
// callback never outlives the C++ object it points at.

#include <glib-object.h>

#include <utility>

namespace quillmere::glib {

class SignalConnection {
public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, const char* signal, GCallback handler, gpointer data)
      : instance_(G_OBJECT(instance)), id_(g_signal_connect(instance, signal, handler, data)) {
    // A weak pointer: the instance may die first, and then there is nothing to disconnect.
    g_object_add_weak_pointer(instance_, reinterpret_cast<gpointer*>(&instance_));
  }
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  SignalConnection(SignalConnection&& other) noexcept { *this = std::move(other); }
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      disconnect();
      if (other.instance_) {
        g_object_remove_weak_pointer(other.instance_, reinterpret_cast<gpointer*>(&other.instance_));
        instance_ = other.instance_;
        g_object_add_weak_pointer(instance_, reinterpret_cast<gpointer*>(&instance_));
      }
      id_ = std::exchange(other.id_, 0);
      other.instance_ = nullptr;
    }
    return *this;
  }
  ~SignalConnection() { disconnect(); }

  void disconnect() noexcept {
    if (instance_) {
      g_object_remove_weak_pointer(instance_, reinterpret_cast<gpointer*>(&instance_));
      if (id_ != 0) g_signal_handler_disconnect(instance_, id_);
    }
    instance_ = nullptr;
    id_ = 0;
  }

private:
  GObject* instance_ = nullptr;
  gulong id_ = 0;
};

} // namespace quillmere::glib
