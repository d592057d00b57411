#pragma once

namespace engine {
class LuaHost;
}

// Test-script calls of the account pages: `accounts.Open(page, type)` opens one as its openers do,
// `accounts.State()` tells which are up and what they show, `accounts.Text(key)` a key's text.
class AccountPagesScript {
public:
    static void Register(engine::LuaHost& host);
};
