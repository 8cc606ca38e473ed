#pragma once

#include <string>

#include "platform/engine/Engine.h"

namespace vendors::firebase {

struct TokenReceivedEventArgs {
    std::string Token;
};

// Firebase Messaging: only the registration token the app is given.
class Messaging : public engine::EngineService {
  public:
    explicit Messaging(engine::Engine& engine) : engine_(engine) {}

    // Handlers receive the sender (always this service) and the token.
    engine::Event<Messaging&, const TokenReceivedEventArgs&> TokenReceived;

    // ---- scripting: hands a token to every subscriber on a later frame.
    void DeliverToken(std::string token, double afterSeconds = 0);

  private:
    engine::Engine& engine_;
};

}  // namespace vendors::firebase
