#pragma once

namespace engine {
class LuaHost;
}

// Test-script calls of the account pages: `accounts.Open(page, type)` opens one as its openers do,
// `accounts.State()` tells which are up and what they show, `accounts.Text(key)` a key's text,
// `accounts.UseDevice(id)` another device for the guest sign-in.
class AccountPagesScript {
public:
    static void Register(engine::LuaHost& host);
};
