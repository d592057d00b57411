-- From a clean start to the main menu, then by taps only: the map from the main page's button,
-- level 1's detail page, the refusal with an empty troop queue, the start through the loader into
-- the battle; back on the menu, a prop bought on the props page and its gold taken.
local waitFor = test.waitFor

-- The screen point of a UI object under the UI root (pages hang below its camera).
local function find(path)
  for _, p in ipairs({"UI Root/Camera/" .. path, path}) do
    local at = map.Screen(p)
    if at.found then return at end
  end
  test.check(false, "no object " .. path)
end

local function tap(path)
  local at = find(path)
  test.check(at.shown, path .. " is shown")
  test.pointer("down", -1, at.x, at.y)
  test.frames(1)
  test.pointer("up", -1, at.x, at.y)
  test.frames(2)
end

local function openMap()
  tap("MainPage/Content/BtnMap")
  test.frames(20)
  local s = map.State()
  test.check(s.mapShown, "the map is up")
  return s
end

waitFor("the training battle after sign-in", function() return menu.State().scene == "Train" end, 30000)
startup.CompleteTutorials()
startup.LoadToLevel1()
waitFor("the main menu", function() return menu.State().scene == "Level2" end, 30000)
test.frames(10)

local s = openMap()
test.check(s.camera and s.camera.size == 1, "the map camera at rest")
tap("LevelMap_Page/Lens/Map/Level_01")
test.frames(20)
s = map.State()
test.check(s.detailShown and s.selected == "1", "level 1's detail page is up")
test.check(s.detailTitle == "Level 1", "with its title: " .. tostring(s.detailTitle))
test.check(math.abs(s.camera.size - 0.7) < 1e-4, "zoomed onto the node: " .. s.camera.size)
test.check(not find("LevelMap_Page/Lens/Map/Level_01").shown, "the map's nodes hidden meanwhile")

-- Nothing in the queues: the start is refused with the alert, which its button closes.
hud.SetLoadout("", "")
tap("LevelInfoPage/Dialog/BtnStart")
test.frames(20)
s = map.State()
test.check(s.alertShown, "the cannot-start alert")
test.check(menu.State().scene == "Level2", "no battle")
tap("AlertDlg_Page/Buttons/Btn1")
test.frames(20)
test.check(not map.State().alertShown, "the alert's button closes it")

-- Cancel zooms back out and brings the nodes back; then the start for real.
tap("LevelInfoPage/Dialog/BtnCancel")
test.frames(20)
s = map.State()
test.check(not s.detailShown and s.camera.size == 1, "cancelled: zoomed out")
test.check(find("LevelMap_Page/Lens/Map/Level_01").shown, "the nodes again")
tap("LevelMap_Page/Lens/Map/Level_01")
test.frames(20)
LocalUserProfile.SetPlayerLevel(1)
local loadout = hud.SetLoadout("E1,E2,T1,T2,J1", "")
test.check(#loadout.army >= 1, "a unit queued: " .. #loadout.army)
tap("LevelInfoPage/Dialog/BtnStart")
waitFor("the loader", function() return menu.State().scene == "Level3" end, 10)
local battle = menu.State().nextLevel
test.check(battle ~= "" and battle ~= "Level2", "a battle scene is next: " .. battle)
waitFor("the battle", function() return menu.State().scene == battle end, 300)

-- Back on the menu: one pack of the first prop bought from the props page.
test.frames(10)
menu.LoadLevel2()
waitFor("the main menu again", function() return menu.State().scene == "Level2" end, 400)
test.frames(10)
openMap()
tap("LevelMap_Page/Hud/BtnProps")
test.frames(20)
s = map.State()
test.check(s.propSelected == "P1", "the first prop is selected: " .. tostring(s.propSelected))
local gold, owned = s.gold, s.props.P1 or 0
test.check(gold >= 500, "gold for a pack: " .. gold)
tap("Props_Page/Content/PropTab/Details/BtnBuy")
test.frames(5)
s = map.State()
test.check(s.gold == gold - 500, "the pack's price is taken: " .. gold .. " -> " .. s.gold)
test.check((s.props.P1 or 0) == owned + 5, "one pack of five added")
test.check(menu.State().player.gold == s.gold, "the main page's gold follows")
