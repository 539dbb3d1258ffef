#pragma once
// WebView2 reports completions and events through small COM interfaces with
// one Invoke method each. A handler here implements any of them over a
// std::function.

#include "src/win/ComObject.h"
#include "src/win/ComPtr.h"

#include <functional>
#include <type_traits>

namespace quillmere::win {

template <typename Interface, typename Invoke = decltype(&Interface::Invoke)> class ComHandler;

template <typename Interface, typename Class, typename... Args>
class ComHandler<Interface, HRESULT (STDMETHODCALLTYPE Class::*)(Args...)> final
    : public ComObject<Interface> {
public:
  using Function = std::function<HRESULT(Args...)>;

  ComHandler(const IID& iid, Function function) : iid_(iid), function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
      *object = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

private:
  ~ComHandler() override = default;

  const IID& iid_;
  Function function_;
};

// A handler for `Interface` (named by its IID) that calls `function`.
template <typename Interface, typename Function>
[[nodiscard]] ComPtr<Interface> makeHandler(const IID& iid, Function function) {
  using Handler = ComHandler<Interface>;
  return ComPtr<Interface>::adopt(new Handler(iid, typename Handler::Function(std::move(function))));
}

} // namespace quillmere::win
