#pragma once

#include <memory>

namespace engine {

// Base of everything that lives in a scene. The token is what weak references
// watch: it is cleared the moment the object is destroyed, so a stale
// reference reads as none instead of dangling.
class Object {
  public:
    Object() : token_(std::make_shared<Object*>(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *token_ = nullptr; }

    bool Alive() const { return *token_ != nullptr; }
    const std::shared_ptr<Object*>& Token() const { return token_; }

  protected:
    void Kill() { *token_ = nullptr; }

  private:
    std::shared_ptr<Object*> token_;
};

}  // namespace engine
