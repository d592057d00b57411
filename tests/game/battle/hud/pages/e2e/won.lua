-- Level 1 won by a steady stream of heavy soldiers; the result page comes in, and only then the
-- signed result post reaches the request front, once; closing the page leaves the battle.
LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)

local status, nextDeploy = battle.Status(), 0
while not status.over do
  if status.time >= nextDeploy then
    TeamA.AddMember("J2", 1)
    TeamA.AddMember("J1", 1)
    nextDeploy = nextDeploy + 2
  end
  test.frames(1)
  status = battle.Status()
end
test.check(status.result == "Win", "the player wins")
test.seconds(1)
test.check(RequestFront.Sent("PostResultSig") == 0, "the post waits for the result page")
-- The battle UI root opens the result page 4 s after a tower falls; until it exists, the script
-- stands in after 5 s.
local waited = 0
while not battle.PageShown("GameOver_NormalOrDare") do
  if waited >= 120 then UIUtils.PopupGameResPage() end
  test.frames(1)
  waited = waited + 1
end
test.check(RequestFront.Sent("PostResultSig") == 0, "not while the page comes in")
test.seconds(2)
test.check(RequestFront.Sent("PostResultSig") == 1, "one result post once the page has come in")
test.seconds(2)
test.check(RequestFront.Sent("PostResultSig") == 1, "and no second")
-- The continue button, where a player taps it (1280 × 720, the UI 1080 units high).
test.pointer("down", 0, 640, 360 - 272 * 2 / 3)
test.frames(1)
test.pointer("up", 0, 640, 360 - 272 * 2 / 3)
test.frames(3)
test.check(test.find("TeamA") == nil, "closing the page leaves the battle")
test.check(RequestFront.Sent("PostResultSig") == 1, "still one post")
