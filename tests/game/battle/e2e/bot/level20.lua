-- The last campaign level against the same bot with a new player's units: the enemy is too strong
-- for them, and the battle is lost or at best drawn at the time-out.
test.check(LocalUserProfile.SetPlayerLevel(1) == 1, "a player of level 1")
LocalUserProfile.ChooseGame("Normal", "20")
local status = Bot.Fight()
test.check(status.result == "Lose" or status.result == "Planish", "level 20 is not won, got " .. status.result)
