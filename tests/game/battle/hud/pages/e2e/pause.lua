-- A normal battle paused from the HUD's pause button, resumed, paused again and given up; its result
-- page closed once it has come in. Taps go where a player's finger would: the buttons' places on a
-- 1280 × 720 screen (the UI is 1080 units high, so a unit is 2/3 of a pixel, from the centre).
local function tap(x, y)
  local px, py = 640 + x * 2 / 3, 360 + y * 2 / 3
  test.pointer("down", 0, px, py)
  test.frames(1)
  test.pointer("up", 0, px, py)
  test.frames(2)
end
-- Down and up in the next frame: a frame lasts at most 1/3 s, less than the result page's bring-in.
local function quickTap(x, y)
  local px, py = 640 + x * 2 / 3, 360 + y * 2 / 3
  test.pointer("down", 0, px, py)
  test.pointer("up", 0, px, py)
  test.frames(1)
end
-- The battle UI root opens the result page 1 s after a surrender; until it exists, the script
-- stands in after 1.5 s. Returns as soon as the page is up.
local function awaitResultPage(name)
  local waited = 0
  while not battle.PageShown(name) do
    if waited >= 45 then UIUtils.PopupGameResPage() end
    test.frames(1)
    waited = waited + 1
  end
end
local surrender, resume, continue = {-132, -272}, {132, -272}, {0, -272}
local pauseButton = {872, 480}  -- the HUD's, at its top right

LocalUserProfile.ChooseGame("Normal", "1")
battle.LoadScene()
test.frames(2)
TeamA.AddMember("J1", 1)
test.seconds(2)

tap(pauseButton[1], pauseButton[2])
test.seconds(1)
test.check(battle.PageShown("PausePageEx"), "a normal battle pauses on PausePageEx")
local paused = battle.Status().time
test.seconds(2)
test.check(math.abs(battle.Status().time - paused) < 0.01, "the battle clock stands while paused")

tap(resume[1], resume[2])
test.seconds(1)
test.check(not battle.PageShown("PausePageEx"), "resume closes the page")
test.check(battle.Status().time > paused + 0.5, "and the clock runs again")

tap(pauseButton[1], pauseButton[2])
test.seconds(1)
tap(surrender[1], surrender[2])
local status = battle.Status()
test.check(status.over and status.result == "Lose", "a surrender loses the battle")
local ended = status.time
awaitResultPage("GameOver_NormalOrDare")
-- A slow frame (a loaded machine, in the window) can outlast the bring-in: tap during it only while
-- the page has not come in.
if not battle.FinishPageCompleted() then
  quickTap(continue[1], continue[2])
  test.check(battle.PageShown("GameOver_NormalOrDare"), "a close during the bring-in does nothing")
  -- The bring-in may end in the tap's own frame; the post goes out only then.
  test.check(RequestFront.Sent("PostResultSig") == 0 or battle.FinishPageCompleted(),
    "no result post before the page has come in")
end
test.seconds(1)
test.check(RequestFront.Sent("PostResultSig") == 1, "the result post once the page has come in")
test.check(battle.Status().time - ended < 0.01, "time stayed paused behind the result page")
tap(continue[1], continue[2])
test.frames(2)
test.check(test.find("TeamA") == nil, "closing leaves the battle scene")
test.check(RequestFront.Sent("PostResultSig") == 1, "one result post")
