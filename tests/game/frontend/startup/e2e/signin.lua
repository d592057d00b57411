-- From a clean user folder against the embedded server: the first scene hands its bar to the
-- sign-in scene, which signs the new player in and, the training not done, loads the training
-- battle behind a full bar and a closed cover. Once the training is done, signing in again (the
-- account switch's way back) ends in the main menu.
local function state() return startup.State() end

-- Waits until `done(state)`, checking the bar on each frame; returns the last state with a bar.
local function follow(what, done, limit)
  local s, seen, last = state(), nil, -1
  local start = test.frame()
  while not done(s) do
    if s.bar then
      test.check(s.bar.progress >= last - 1e-6, what .. ": the bar never goes back")
      test.check(s.bar.progress >= 0 and s.bar.progress <= 1, what .. ": the bar stays within [0, 1]")
      last, seen = s.bar.progress, s
    end
    test.check(test.frame() - start < limit, what .. " within " .. limit .. " frames")
    test.frames(1)
    s = state()
  end
  return s, seen
end

local s = state()
test.check(s.level == "Level0" and s.scene == "Level0", "the first scene is up")
test.check(s.bar and s.bar.text == "Loading..." and s.bar.tip ~= "", "the loading text and a tip are shown")
local tip = s.bar.tip

-- 0.3 over 0.25 s and 0.082 over 0.068 s of game time: the sign-in scene takes over at 0.382.
s = follow("the first scene", function(x) return x.level ~= "Level0" end, 30)
test.check(s.level == "Level1", "the sign-in scene follows: " .. tostring(s.level))
test.check(math.abs(s.bar.progress - 0.382) < 0.035, "the bar goes on from 0.382: " .. s.bar.progress)
test.check(s.bar.tip == tip, "and so does the tip")

-- The new player has not done the training: its battle comes straight from sign-in.
local seen
s, seen = follow("the sign-in", function(x) return x.scene ~= "Level1" end, 900)
test.check(s.scene == "Train", "a new player goes to the training battle: " .. s.scene)
test.check(seen.bar.progress == 1 and seen.bar.alpha > 0.9, "behind a full bar and a closed cover")
test.check(s.level == "Level1", "a battle from sign-in leaves the sign-in scene current")
test.check(s.userId ~= "", "signed in")
test.check(not s.dialog, "no dialog on the way")

-- The training done, the sign-in runs again: no hand-over this time, the bar grows by itself.
startup.CompleteTraining()
test.frames(5)
startup.LoadToLevel1()
test.frames(2)
s = state()
test.check(s.scene == "Level1" and s.bar.progress < 0.2, "the sign-in scene again, its bar from 0: " .. s.bar.progress)
s = follow("the second sign-in", function(x) return x.scene ~= "Level1" end, 900)
test.check(s.scene == "Level2", "the main menu after the training: " .. s.scene)
