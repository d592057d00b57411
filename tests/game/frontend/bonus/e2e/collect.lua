-- From a clean start to the main menu, where the day's bonus is due: its button opens the bonus page,
-- collecting adds the gold and takes the dot away; a pack's button opens its page, and buying it
-- through the game server's stand-in pay provider brings its gold and takes the button away; the
-- next main-menu start the same day finds no bonus. Taps go to the widgets' places on the screen.
local function state() return menu.State() end
local function waitFor(what, done, limit)
  local start = test.frame()
  local s = state()
  while not done(s) do
    test.check(test.frame() - start < limit, what .. " within " .. limit .. " frames")
    test.frames(1)
    s = state()
  end
  return s
end
local function tap(path)
  test.check(menu.Tap(path), path .. " is on the screen")
  test.frames(3)
end
local function inMenu(x) return x.scene == "Level2" and x.player ~= nil end
-- Headless frames run faster than the server answers over loopback on a busy machine: waits for a
-- reply allow many.
local network = 30000

waitFor("the training battle after sign-in", function(x) return x.scene == "Train" end, 30000)
startup.CompleteTutorials()
startup.LoadToLevel1()
waitFor("the main menu", inMenu, network)
test.seconds(1)
local s = state()
test.check(s.dailyBonus, "a new player's bonus is due: the dot shows")
local gold = s.player.gold

tap("MainPage/Content/BtnDaily")
test.seconds(0.5)
test.check(battle.PageShown("ReceiveDailyBonusPage"), "the button opens the bonus page")
tap("ReceiveDailyBonusPage/BtnReceive")
test.seconds(0.5)
s = state()
test.check(not battle.PageShown("ReceiveDailyBonusPage"), "collecting closes the page")
test.check(not s.dailyBonus, "and takes the dot away")
test.check(s.player.gold > gold, "the gold grows at once: " .. gold .. " -> " .. s.player.gold)
test.check(RequestFront.Sent("ReceiveDailyBonus") == 1, "the server is told once")
-- The request travels under the blocking mask until the server answers.
waitFor("the server's answer", function() return not battle.PageShown("MaskPage") end, network)
test.check(state().player.gold == s.player.gold, "the server's answer keeps the gold: " .. state().player.gold)

gold = state().player.gold
test.check(#s.packs == 2 and s.packs[1] == "skirmish.pack.1", "one button per pack: " .. #s.packs)
tap("MainPage/Content/Packs/0")
test.seconds(0.5)
test.check(battle.PageShown("Pack_Page"), "the pack's button opens its page")
tap("Pack_Page/BtnBuy")
test.seconds(0.5)
test.check(not battle.PageShown("Pack_Page"), "buying closes the page")
-- The pay provider answers, the game asks for the gold a second later and the server credits it.
s = waitFor("the pack's gold", function(x) return x.player.gold >= gold + 1000 end, network)
test.check(s.player.gold == gold + 1000, "the pack's 1000 gold: " .. gold .. " -> " .. s.player.gold)
s = waitFor("the pack's button to go", function(x) return #x.packs == 1 end, network)
test.check(s.packs[1] == "skirmish.pack.2", "the other pack stays")

-- A battle's way back is a second start the same day.
menu.LoadLevel2()
waitFor("the main menu again", inMenu, network)
test.seconds(1)
test.check(not state().dailyBonus, "the same day's second start has no bonus")
