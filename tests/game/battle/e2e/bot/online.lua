-- An online battle of a new player against the first robot the robot list offers, played by the bot
-- to a judged end with no logged error.
test.check(LocalUserProfile.SetPlayerLevel(1) == 1, "a player of level 1")
local robot = LocalUserProfile.ChooseRobot()
print(string.format("robot %s of level %d on %s, scene %s", robot.name, robot.level, robot.aiLevID, robot.scene))
Bot.CheckJudged(Bot.Fight(), "Online")
