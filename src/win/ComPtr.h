#pragma once
// Ownership of a COM interface pointer, said once: adopt takes over a
// reference that a call handed us, retain adds one of our own. Nothing else
// in the shell calls Release.

#include <unknwn.h>

#include <utility>

namespace quillmere::win {

template <typename T> class ComPtr {
public:
  ComPtr() = default;
  ComPtr(const ComPtr& other) : ptr_(other.ptr_) {
    if (ptr_) ptr_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~ComPtr() {
    if (ptr_) ptr_->Release();
  }

  // Takes over the reference the pointer already carries.
  [[nodiscard]] static ComPtr adopt(T* ptr) noexcept {
    ComPtr owned;
    owned.ptr_ = ptr;
    return owned;
  }
  // Adds a reference of our own: for pointers lent to a callback.
  [[nodiscard]] static ComPtr retain(T* ptr) noexcept {
    if (ptr) ptr->AddRef();
    return adopt(ptr);
  }

  T* get() const noexcept { return ptr_; }
  T* operator->() const noexcept { return ptr_; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }
  // For out-parameters: releases what is held and lends the slot.
  T** put() noexcept {
    *this = ComPtr();
    return &ptr_;
  }

  // The same object through another interface, or nothing.
  template <typename U> [[nodiscard]] ComPtr<U> query(const IID& iid) const {
    ComPtr<U> other;
    if (ptr_) ptr_->QueryInterface(iid, reinterpret_cast<void**>(other.put()));
    return other;
  }

private:
  T* ptr_ = nullptr;
};

} // namespace quillmere::win
