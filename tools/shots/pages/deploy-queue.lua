-- The troop queue tab of a new player, reached from the main menu's army button.
test.include("_deploy.lua").open("ToggleQueue")
