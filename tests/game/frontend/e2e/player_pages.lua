-- From a clean start to the main menu, then the player pages as a player reaches them, tapped where a
-- player taps (the UI is 1080 units high, so a unit is 2/3 of a pixel, from the centre):
-- - the avatar opens the profile page with the new player's figures of level 1 (the sample tables: the
--   main tower's attack 30 at attack speed 1, the secondary tower's 40 at 4), its info button the level
--   dialog, the cross closes it;
-- - with 60 rivals seeded on the server's leaderboard, the rank button opens the table: the top 50 in
--   their groups (gap rows at 10 and 51), then the places near the new player, who stands last with no
--   medals, green under the current alias; it scrolls under a drag;
-- - the online opponents page: eight robots after the short pretended download, a refresh draws again
--   after a longer one, a challenge with an empty troop queue only alerts, and with a unit queued the
--   challenge of a row starts the online battle against that very robot through the loader.
local function tap(x, y)
  local px, py = 640 + x * 2 / 3, 360 + y * 2 / 3
  test.pointer("down", 0, px, py)
  test.frames(1)
  test.pointer("up", 0, px, py)
  test.frames(2)
end
local function waitFor(what, done, limit)
  local start = test.frame()
  while not done() do
    test.check(test.frame() - start < limit, what .. " within " .. limit .. " frames")
    test.frames(1)
  end
  return test.frame() - start
end

waitFor("the training battle after sign-in", function() return menu.State().scene == "Train" end, 30000)
startup.CompleteTutorials()
startup.LoadToLevel1()
waitFor("the main menu", function() return menu.State().scene == "Level2" end, 30000)
test.seconds(1)

-- The profile page.
local player = menu.State().player

tap(-840, 440)  -- the avatar
test.seconds(1)
test.check(battle.PageShown("PlayerInfo_Page"), "the avatar opens the profile page")
local p = profile.State()
test.check(p.name == player.name, "the alias: " .. tostring(p.name))
test.check(p.level == "1" and p.badge == "1", "level 1, the first rank's badge: " .. tostring(p.badge))
test.check(p.rank == "Private", "the first rank's title: " .. tostring(p.rank))
test.check(p.exp == "0/150" and p.expbar == 0, "no experience yet: " .. tostring(p.exp))
test.check(p.towerlife == "1200" and p.towerenergy == "10", "the main tower's level figures")
test.check(p.towerdamage == "30" and p.toweratkrange == "500", "main tower: " .. p.towerdamage .. ", " .. p.toweratkrange)
test.check(p.secTowerLift == "1500" and p.secTowerDamage == "160" and p.secTowerAtkRange == "350",
  "secondary tower: " .. p.secTowerDamage .. ", " .. p.secTowerAtkRange)
test.check(p.wins == "0" and p.kills ~= nil and string.sub(p.id, 1, 1) == "#", "wins, kills and the id")

tap(-112 + 48, 72 - 44)  -- the level's info button
test.seconds(1)
test.check(battle.PageShown("ConfirmPage"), "the level info dialog")
tap(0, -220)  -- its Ok
test.seconds(1)
test.check(not battle.PageShown("ConfirmPage") and battle.PageShown("PlayerInfo_Page"),
  "Ok closes the dialog, the profile stays")

tap(536, 320)  -- the close cross
test.seconds(1)
test.check(not battle.PageShown("PlayerInfo_Page"), "the cross closes the profile page")
test.check(menu.State().mainPageActive, "back on the main page")

-- The rank page.
server.SeedLeaderboard(60)
local alias = menu.State().player.name

tap(296, 440)  -- the rank button
test.check(battle.PageShown("Rank_Page"), "the rank button opens the rank page")
waitFor("the leaderboard", function() return rank.State().loaded end, 900)
test.seconds(1)
local rows = rank.State().rows
local function row(i) return rows[i + 1] end  -- rows from 0, as the table counts them
test.check(#rows == 58, "50 top rows, 6 nearby and two gaps: " .. #rows)
test.check(row(0).visible and row(0).rank == "1" and row(0).name == "Rival60" and row(0).medal == "600",
  "the leader first: " .. tostring(row(0).name))
test.check(row(0).level ~= "" and not row(0).player, "a rival's row is white, with a level")
for _, gap in ipairs({10, 51}) do
  test.check(not row(gap).visible, "a gap row at " .. gap)
end
test.check(row(9).rank == "10" and row(11).rank == "11" and row(50).rank == "50", "the top groups around the gap")
test.check(row(52).rank == "56" and row(57).rank == "61", "the nearby places: " .. row(52).rank .. ".." .. row(57).rank)
for i = 0, 56 do
  test.check(not row(i).player, "only the player's row is green: " .. i)
end
test.check(row(57).player and row(57).name == alias, "the player's row, green, under the alias " .. alias)

local top = rank.State().scroll
test.pointer("down", 0, 640, 300)
for step = 1, 10 do
  test.frames(1)
  test.pointer("move", 0, 640, 300 + step * 25)
end
test.frames(1)
test.pointer("up", 0, 640, 550)
test.seconds(1)
test.check(rank.State().scroll > top + 100, "a drag up scrolls the table: " .. top .. " to " .. rank.State().scroll)

tap(536, 320)  -- the close cross
test.seconds(1)
test.check(not battle.PageShown("Rank_Page"), "the cross closes the rank page")

-- The online opponents.
local function rows() return #opponents.State().rows end
local challenge = function(row) return 424, 148 - 52 * row end  -- a row's button on the page
opponents.SetQueue("", "")
opponents.Open()
test.frames(1)
test.check(battle.PageShown("MaskPage"), "the mask while the list 'downloads'")
local first = waitFor("the first list", function() return rows() == 8 end, 30)
test.check(first <= 17, "the first wait is short: " .. first .. " frames")
test.seconds(0.5)
test.check(not battle.PageShown("MaskPage"), "the mask goes with the wait")

tap(0, -308)  -- refresh
test.check(battle.PageShown("MaskPage"), "a refresh shows the mask again")
test.frames(26)
test.check(battle.PageShown("MaskPage"), "a later wait is at least 1 s")
waitFor("the mask after a refresh", function() return not battle.PageShown("MaskPage") end, 60)
test.check(rows() == 8, "eight robots again")

local x, y = challenge(0)
tap(x, y)
test.seconds(1)
test.check(battle.PageShown("AlertDlg_Page"), "an empty queue cannot start: the alert")
test.check(battle.PageShown("OnlineFight_Page"), "and the page stays")
tap(0, -192)  -- the alert's only button
test.seconds(1)
test.check(not battle.PageShown("AlertDlg_Page") and battle.PageShown("OnlineFight_Page"),
  "its button only closes the alert")

opponents.SetQueue("E1", "")
test.check(opponents.State().queued == 1, "a unit in the troop queue")
local pick = opponents.State().rows[3]
x, y = challenge(2)
tap(x, y)
local s = opponents.State()
test.check(s.mode == 2 and s.levId == pick.ai, "the online mode on the robot's AI level: " .. tostring(s.levId))
test.check(s.opponent.name == pick.name and tostring(s.opponent.level) == pick.level and
  tostring(s.opponent.medal) == pick.medal, "the row's robot is the opponent: " .. tostring(s.opponent.name))
waitFor("the loader", function() return menu.State().scene == "Level3" end, 30)
local battleScene = menu.State().nextLevel
waitFor("the online battle", function() return menu.State().scene == battleScene end, 300)
s = opponents.State()
test.check(s.mode == 2 and s.opponent.name == pick.name, "the battle " .. battleScene .. " is fought against it")
