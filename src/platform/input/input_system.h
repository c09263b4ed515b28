#pragma once
// Connects input to a World: in the world's input phase it starts a new input frame and pumps
// the source, so every callback of that frame reads the same state. While it lives its Input is
// Input::Current(); it removes its hook when destroyed.

#include <cstdint>

namespace kestrel {

class World;
class Input;
class InputSource;

class InputSystem {
 public:
  InputSystem(World& world, Input& input, InputSource& source);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

 private:
  World& world_;
  Input& input_;
  std::uint64_t hook_ = 0;
  Input* previous_ = nullptr;
};

}  // namespace kestrel
