-- The battle calls refuse what cannot work with a script error, before and without a battle.
local cases = {
  {function() battle.LoadScene() end, "no battle chosen"},
  {function() LocalUserProfile.ChooseGame("Bogus", "1") end, "no game mode named 'Bogus'"},
  {function() TeamA.AddMember("J1", 1) end, "no battle is running"},
  {function() return battle.Status() end, "no battle is running"},
  {function() return battle.ResultPost() end, "no battle is running"},
  {function() return battle.Energy() end, "no battle is running"},
  {function() battle.SpendEnergy(1) end, "no battle is running"},
  {function() LocalUserProfile.SetPlayerLevel(0) end, "no player level 0"},
  {function() LocalUserProfile.SetPlayerLevel(1000) end, "no player level 1000"},
}
for i, case in ipairs(cases) do
  local ok, err = pcall(case[1])
  test.check(not ok and tostring(err):find(case[2], 1, true), "case " .. i .. ": " .. tostring(err))
end
