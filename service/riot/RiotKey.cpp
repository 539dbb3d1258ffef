#include "riot/RiotKey.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "log/Log.h"

namespace quillmere::service {
namespace {

constexpr std::size_t kMaxKeyBytes = 200;

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::optional<std::string> cleanKey(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty() || text.size() > kMaxKeyBytes) return std::nullopt;
  for (char c : text)
    if (c < 0x21 || c > 0x7E) return std::nullopt;
  return std::string(text);
}

void RiotKey::reloadIfChanged() {
  struct stat info {};
  FileStamp now;
  if (stat(file_->c_str(), &info) == 0)
    now = {info.st_dev, info.st_ino, info.st_size,
           static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
  if (now == stamp_) return;
  stamp_ = now;
  refused_ = false;
  key_.clear();
  if (now.size < 0 || now.size > static_cast<off_t>(kMaxKeyBytes) + 2) return;
  std::ifstream file(*file_, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (const auto key = cleanKey(text.str())) {
    key_ = *key;
    hideInLogs(key_);
    logLine("read the Riot API key from " + file_->string());
  } else if (file) {
    logLine("the key file " + file_->string() + " holds no usable key", LogLevel::warning);
  }
}

RiotKey::InUse RiotKey::current() {
  const std::scoped_lock lock(mutex_);
  if (file_) reloadIfChanged();
  if (key_.empty()) return {std::nullopt, kKeyMissing};
  if (refused_) return {std::nullopt, kKeyRefused};
  return {key_, std::nullopt};
}

bool RiotKey::refusedByRiot(const std::string& key) {
  const std::scoped_lock lock(mutex_);
  if (!file_) return false;
  if (key == key_ && !refused_) {
    refused_ = true;
    logLine("Riot refused the API key; waiting for a new one", LogLevel::warning);
  }
  return true;
}

} // namespace quillmere::service
