-- A player's hand in a battle: deploys soldiers, vehicles and aircraft from the units unlocked at the
-- profile's level, paying each from the battle's energy as the HUD's build items do. It lets the
-- energy fill and then spends it at once, so the units reach the enemy together instead of one by
-- one into the tower's fire; each push takes the unit deployed least so far that it can pay for
-- (the dearer first), which keeps a mix of the kinds.
local Bot = {}

-- The HUD's offer: the unlocked units that walk or fly onto the field, with their level and cost.
function Bot.Hand()
  local hand = {}
  for _, unit in ipairs(battle.Unlocked()) do
    if unit.type == "Normal" and unit.cost > 0 then hand[#hand + 1] = unit end
  end
  return hand
end

-- Deploys what the energy pays for once it is full; returns how many units went.
function Bot.Push(hand, sent)
  if battle.Energy() < battle.EnergyCap() then return 0 end
  local n = 0
  while true do
    local pick
    for _, unit in ipairs(hand) do
      if unit.cost <= battle.Energy() then
        local s, ps = sent[unit.code] or 0, pick and (sent[pick.code] or 0)
        if not pick or s < ps or (s == ps and unit.cost > pick.cost) then pick = unit end
      end
    end
    if not pick then return n end
    battle.SpendEnergy(pick.cost)
    TeamA.AddMember(pick.code, pick.level)
    sent[pick.code] = (sent[pick.code] or 0) + 1
    n = n + 1
  end
end

-- Plays the running battle to its end; returns the final status and the number of units sent.
function Bot.Play()
  local hand = Bot.Hand()
  test.check(#hand > 0, "the profile has units to deploy")
  local sent, total, status = {}, 0, battle.Status()
  while not status.over do
    total = total + Bot.Push(hand, sent)
    test.frames(1)
    status = battle.Status()
  end
  local mix = {}
  for code, n in pairs(sent) do mix[#mix + 1] = code .. " x" .. n end
  table.sort(mix)
  print(string.format("result %s, battle time %.1f s, sent %d (%s), kills %d, losses %d", status.result,
    status.time, total, table.concat(mix, ", "), status.kills, status.losses))
  return status, total
end

-- Loads the chosen battle and plays it to its end; returns the final status.
function Bot.Fight()
  battle.LoadScene()
  test.frames(2)  -- the scene comes at the start of the next frame, the towers at that frame's end
  return Bot.Play()
end

-- A battle of the mode judged within its time limit, as its result post says.
function Bot.CheckJudged(status, mode)
  test.check(status.limit > 0 and status.time <= status.limit, "ended within the time limit")
  local post = battle.ResultPost()
  print("result post " .. post)
  test.check(post:find('"gameMode":"' .. mode .. '"', 1, true), "a battle of the mode " .. mode)
end

