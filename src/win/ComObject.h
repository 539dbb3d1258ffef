#pragma once
// The reference counting every COM object of the shell shares. An object is
// born holding one reference, which ComPtr::adopt takes over, and COM's
// contract is that the last Release frees it.

#include <unknwn.h>

#include <atomic>

namespace quillmere::win {

template <typename... Interfaces> class ComObject : public Interfaces... {
public:
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

protected:
  ComObject() = default;
  virtual ~ComObject() = default;

private:
  std::atomic<ULONG> references_{1};
};

} // namespace quillmere::win
