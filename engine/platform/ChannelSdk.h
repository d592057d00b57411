#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The store channel's SDK as the game uses it: start, sign-in, the user id, a few named functions
// and the channel id. Its answers come back as messages to the listeners, delivered on the main
// thread by Pump (once a frame); a message is a JSON object of texts with at least "code" and
// "msg". Which back end runs is a setting of the build (Use).
class ChannelSdk {
public:
    using Listener = std::function<void(const std::string& message)>;
    // A string-to-string map whose order is kept.
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    virtual ~ChannelSdk() = default;

    virtual void Init(const std::string& appKey, const std::string& appSecret, const std::string& privateKey,
                      const std::string& oauthLoginServer) = 0;
    virtual void SetUserListener(Listener listener) = 0;
    virtual void SetShareListener(Listener listener) = 0;
    virtual void Login() = 0;
    virtual bool IsLogined() const = 0;
    virtual std::string GetUserID() const = 0;
    virtual bool IsFunctionSupported(const std::string& name) const = 0;
    virtual void CallFuncWithParam(const std::string& name) = 0;
    virtual void CallFuncWithParam(const std::string& name, int param) = 0;
    virtual void CallFuncWithParam(const std::string& name, const Pairs& param) = 0;
    virtual std::string GetChannelId() const = 0;
    // Delivers the messages that arrived since the last call.
    virtual void Pump() = 0;

    // The SDK's message parser: every member of the object as text; empty for anything else.
    static std::map<std::string, std::string> ParseMessage(const std::string& message);

    // The back end in use (the local one until Use or Install says otherwise).
    static ChannelSdk& Current();
    // Chooses a back end by name ("local"); false for a name none answers to.
    static bool Use(const std::string& name);
    // Tests: a back end of their own (nullptr: the local one again).
    static void Install(std::unique_ptr<ChannelSdk> sdk);
};

// The SDK of a build without a store channel: the start succeeds, sign-in is the device's guest
// id, sign-out, exit and account switch answer with the SDK's codes (0 start, 2 signed in, 7 signed
// out, 12 exit confirmed, 15 account switched). Messages wait for the next Pump.
class LocalChannelSdk : public ChannelSdk {
public:
    void Init(const std::string&, const std::string&, const std::string&, const std::string&) override;
    void SetUserListener(Listener listener) override { user_ = std::move(listener); }
    void SetShareListener(Listener listener) override { share_ = std::move(listener); }
    void Login() override;
    bool IsLogined() const override { return logined_; }
    std::string GetUserID() const override;
    bool IsFunctionSupported(const std::string& name) const override;
    void CallFuncWithParam(const std::string& name) override;
    void CallFuncWithParam(const std::string& name, int param) override;
    void CallFuncWithParam(const std::string& name, const Pairs& param) override;
    std::string GetChannelId() const override;
    void Pump() override;

    // The last role data handed over ("submitLoginGameRole").
    const Pairs& submittedRole() const { return role_; }

private:
    void Say(int code, const std::string& msg);

    Listener user_, share_;
    std::deque<std::string> inbox_;
    bool logined_ = false;
    Pairs role_;
};

}  // namespace engine
