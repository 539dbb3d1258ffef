#pragma once
// Owning pointers for plain GLib values that have a free function of their own.

#include <glib.h>

#include <memory>

namespace quillmere::glib {

template <auto Free> struct FreeWith {
  template <typename T> void operator()(T* value) const noexcept { Free(value); }
};

template <typename T, auto Free> using GLibPtr = std::unique_ptr<T, FreeWith<Free>>;

using GCharPtr = GLibPtr<gchar, g_free>;
using GErrorPtr = GLibPtr<GError, g_error_free>;
using GBytesPtr = GLibPtr<GBytes, g_bytes_unref>;

// The message of an error, or a fallback when there is none.
[[nodiscard]] inline const char* messageOf(const GErrorPtr& error, const char* fallback = "unknown error") {
  return error && error->message ? error->message : fallback;
}

} // namespace quillmere::glib
