#pragma once
// Owning pointers for GObject instances: one reference each, dropped with
// g_object_unref when the pointer goes away.

#include <glib-object.h>

#include <memory>

namespace quillmere::glib {

struct GObjectUnref {
  void operator()(gpointer object) const noexcept { g_object_unref(object); }
};

template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a "transfer full" result).
template <typename T> [[nodiscard]] GObjectPtr<T> adoptGObject(T* object) noexcept {
  return GObjectPtr<T>(object);
}

// Adds a reference of our own to an object someone else owns ("transfer none").
template <typename T> [[nodiscard]] GObjectPtr<T> retainGObject(T* object) noexcept {
  if (object) g_object_ref(object);
  return GObjectPtr<T>(object);
}

// Claims the floating reference of a fresh widget, or adds one when it has none.
template <typename T> [[nodiscard]] GObjectPtr<T> sinkGObject(T* object) noexcept {
  if (object) g_object_ref_sink(object);
  return GObjectPtr<T>(object);
}

} // namespace quillmere::glib
