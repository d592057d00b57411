-- A dare battle of a new player: the first stage the dare table offers, played by the bot to a
-- judged end with no logged error.
test.check(LocalUserProfile.SetPlayerLevel(1) == 1, "a player of level 1")
test.check(LocalUserProfile.ChooseGame("Dare", "") ~= "", "the dare stage has a scene")
Bot.CheckJudged(Bot.Fight(), "Dare")
