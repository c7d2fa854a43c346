-- wrk script: asks the paths listed in the file given after "--", one a
-- line, in turn (each wrk thread from its own starting line).
local paths = {}
local next_path = 1

function init(args)
  for line in io.lines(args[1]) do paths[#paths + 1] = line end
  next_path = (math.random(#paths))
end

function request()
  local path = paths[next_path]
  next_path = next_path % #paths + 1
  return wrk.format("GET", path)
end
