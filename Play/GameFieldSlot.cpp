// The level controller's side of the slot machine. Until the machine exists no level has one:
// it is always idle and pays nothing.
#include "Play/GameField.h"

bool GameField::IsSlotMachineIdle() const { return mSlotMachine == nullptr; }

void GameField::UpdateSlotMachine(float /*dt*/) {}

BRResultEnum GameField::CreateSlotMachine() { return BR_OK; }

void GameField::DeleteSlotMachine() { mSlotMachine = nullptr; }

BRResultEnum GameField::OnSlotResult(const std::vector<std::int32_t>& /*symbols*/) { return BR_OK; }
