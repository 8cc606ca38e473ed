/*
 * Answers a request for a named text from memory first and from a folder of files second. SetText,
 * SetMissing and Forget keep a name in at most one of the two in-memory collections, which Load
 * consults before the disk. The default folder is shared by the whole process under a lock and
 * copied into each instance on construction, so changing it later does not move an existing
 * instance.
 */
#include "sdk/config/TextResources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/engine/InputFile.h"

namespace {

std::mutex& DefaultLock() {
    static std::mutex lock;
    return lock;
}

// The environment is read on the first call only. Callers hold DefaultLock while they use the
// returned reference.
std::string& DefaultFolder() {
    static std::string folder = [] {
        const char* fromEnvironment = std::getenv("CITYRUN_ASSETS");
        return std::string(fromEnvironment ? fromEnvironment : "");
    }();
    return folder;
}

// Resource names are plain names; anything that could walk out of the
// assets folder is refused rather than resolved.
bool PlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // An embedded null would cut the name short in the system's file calls, so it is refused along
    // with the separators.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    return engine::ReadInputFile(path.string(), nullptr, engine::kMaxInputBytes, true);
}

}  // namespace

TextResources::TextResources(engine::Engine& /*engine*/) : directory_(DefaultDirectory()) {}

TextResources* TextResources::Current() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? &e->Service<TextResources>() : nullptr;
}

void TextResources::SetDefaultDirectory(std::string directory) {
    std::lock_guard<std::mutex> hold(DefaultLock());
    DefaultFolder() = std::move(directory);
}

// Returns a copy, so the caller can use it after the lock is released.
std::string TextResources::DefaultDirectory() {
    std::lock_guard<std::mutex> hold(DefaultLock());
    return DefaultFolder();
}

void TextResources::SetText(const std::string& name, std::string text) {
    missing_.erase(name);
    texts_[name] = std::move(text);
}

void TextResources::SetMissing(const std::string& name) {
    texts_.erase(name);
    missing_.insert(name);
}

void TextResources::Forget(const std::string& name) {
    texts_.erase(name);
    missing_.erase(name);
}

std::optional<std::string> TextResources::Load(const std::string& name) const {
    if (auto it = texts_.find(name); it != texts_.end()) return it->second;
    if (missing_.count(name)) return std::nullopt;
    return LoadFrom(directory_, name);
}

std::optional<std::string> TextResources::LoadFrom(const std::string& directory,
                                                   const std::string& name) {
    if (!PlainName(name) || directory.empty()) return std::nullopt;
    const std::filesystem::path folder(directory);
    // The first ending that yields a text wins; an unreadable AdsConfig.json therefore gives way
    // to AdsConfig.txt.
    for (const char* ending : {".json", ".txt", ""}) {
        if (auto text = ReadFile(folder / (name + ending))) return text;
    }
    return std::nullopt;
}
