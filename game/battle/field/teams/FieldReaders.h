#pragma once

// The answers the teams and the flags give the units below them (the forts' side layers and the
// frontier flags on a fallen secondary tower). The World's composition root installs them; so do
// tests that play towers against teams.
struct FieldReaders {
    static void Install();
};
