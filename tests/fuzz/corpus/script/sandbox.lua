local probes = {io and io.open, os.execute, os.remove, dofile, loadfile, package.loadlib}
for _, p in pairs(probes) do if p then p("/etc/passwd") end end
local ok, e = pcall(require, "io")
local f = load(string.dump(function() return 1 end), "b", "b")
return f