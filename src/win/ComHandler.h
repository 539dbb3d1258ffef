#pragma once
// WebView2 reports completions and events through small COM interfaces with
// one Invoke method each. A handler here implements any of them over a
// std::function, with the reference counting COM asks for.

#include "src/win/ComPtr.h"

#include <atomic>
#include <functional>
#include <type_traits>

namespace quillmere::win {

template <typename Interface, typename Invoke = decltype(&Interface::Invoke)> class ComHandler;

template <typename Interface, typename Class, typename... Args>
class ComHandler<Interface, HRESULT (STDMETHODCALLTYPE Class::*)(Args...)> final : public Interface {
public:
  using Function = std::function<HRESULT(Args...)>;

  ComHandler(const IID& iid, Function function) : iid_(iid), function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this; // COM's contract: the last Release frees the object
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

private:
  ~ComHandler() = default;

  const IID& iid_;
  Function function_;
  std::atomic<ULONG> references_{1};
};

// A handler for `Interface` (named by its IID) that calls `function`.
template <typename Interface, typename Function>
[[nodiscard]] ComPtr<Interface> makeHandler(const IID& iid, Function function) {
  using Handler = ComHandler<Interface>;
  return ComPtr<Interface>::adopt(new Handler(iid, typename Handler::Function(std::move(function))));
}

} // namespace quillmere::win
