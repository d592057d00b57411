-- Level 1 played by a new player: the bot wins it, well before the time runs out.
test.check(LocalUserProfile.SetPlayerLevel(1) == 1, "a player of level 1")
LocalUserProfile.ChooseGame("Normal", "1")
local status = Bot.Fight()
test.check(status.result == "Win", "the bot wins level 1")
test.check(status.time < 120, "within two minutes")
test.check(battle.ResultPost():find('"rst":"1"', 1, true), "the post carries the win")
