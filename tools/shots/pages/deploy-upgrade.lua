-- The upgrade tab of a new player, reached from the main menu's army button.
test.include("_deploy.lua").open("ToggleUpgrade")
