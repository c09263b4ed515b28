#pragma once
// Where input comes from. The frame loop calls input.BeginFrame() and then Pump(input) once per
// frame; a source turns whatever it has (SDL events, a script) into Input calls.

namespace kestrel {

class Input;

class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Pump(Input& input) = 0;
};

}  // namespace kestrel
