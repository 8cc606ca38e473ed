#pragma once

#include <functional>
#include <string>
#include <utility>

namespace engine {

class GameObject;

// A named recipe for a fresh object tree (a "prefab"). The builder fills in a
// new root object; copies are made with Engine::Instantiate.
class Template {
  public:
    using Builder = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& name() const { return name_; }
    explicit operator bool() const { return static_cast<bool>(build_); }
    void Build(GameObject& root) const {
        if (build_) build_(root);
    }

  private:
    std::string name_;
    Builder build_;
};

}  // namespace engine
