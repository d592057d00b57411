-- The gold shop in Simplified Chinese (the language changed once the main menu is up).
repeat
  test.frames(1)
  local scene = menu.State().scene
  if scene == "Train" then
    startup.CompleteTutorials()
    startup.LoadToLevel1()
  end
until scene == "Level2" and menu.State().mainPageActive
menu.ChangeLanguage("Simplified_Chinese")
menu.ShowPopPage("GetGold_Page")
test.seconds(1)
