patch.set("Unit", "Attack", function(self, power, how) return power * 2 + #how end)
patch.set("Unit", "Describe", function(self, extra) return {extra, self.hp, {nested = {1, 2, {3}}}} end)
function OnFuzz(list) return {list, Echo(list)} end
assert(Attack(2, "ab") == 6)
local d = Describe({a = 1, b = {true, false}})
patch.clear("Unit", "Attack")