-- The data package's main script: the formulas the game asks for by name. Patches and formulas of a
-- release go here.

function LuaTest()
end

-- Gold of the daily bonus, fixed by the bonus record's seed and the player's level.
function CalcRandomDailyGold(seed, playerLevel)
    local level = math.max(1, math.tointeger(playerLevel) or 1)
    local roll = (math.tointeger(seed) or 0) % 5
    return 100 + 20 * level + roll * 10 * level
end

-- Gold and medal change of an online battle. result: 0 win, 1 lose, 2 draw, 3 time-out.
-- A stronger opponent (more medals) is worth more to beat and costs less to lose to.
function CalcOnlieModeReward(result, playerMedal, otherMedal)
    local lead = ((math.tointeger(otherMedal) or 0) - (math.tointeger(playerMedal) or 0)) // 20
    local gold, medal
    if result == 0 then
        medal = math.max(5, math.min(30, 15 + lead))
        gold = 200 + medal * 10
    elseif result == 1 then
        medal = -math.max(5, math.min(20, 10 - lead))
        gold = 50
    else
        medal = 0
        gold = 100
    end
    if OnlieModeReward then return OnlieModeReward(gold, medal) end
    return { rewardGold = gold, rewardMedal = medal }
end
