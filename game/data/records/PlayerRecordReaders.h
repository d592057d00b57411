#pragma once

// The readers the records give the layers below them: the tables' view of the player
// (PlayerRecordsView), the achievements' counters and the server clock's time-zone offset. The World's
// composition root installs them; so do tests that play the records against the tables.
struct PlayerRecordReaders {
    static void Install();
};
