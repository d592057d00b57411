-- The same start in a real window: the loading screen as the sign-in scene shows it (the picture
-- is the run's last frame).
local function state() return startup.State() end
local start = test.frame()
while state().level ~= "Level1" do
  test.check(test.frame() - start < 90, "the sign-in scene within three seconds")
  test.frames(1)
end
test.frames(3)
local s = state()
test.check(s.bar and s.bar.progress >= 0.38 and s.bar.alpha == 0, "the bar shows, the cover open")
