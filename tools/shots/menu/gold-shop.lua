-- The gold shop over the main menu with the data package's products, from the add-gold button.
while menu.State().scene ~= "Train" do test.frames(1) end
startup.CompleteTutorials()
startup.LoadToLevel1()
while not menu.State().mainPageActive do test.frames(1) end
test.frames(10)
menu.Tap("MainPage/PlayerPanel/BtnAddGold")
test.seconds(1)
