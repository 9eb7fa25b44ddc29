// Placeholder until the launch commands are merged.
#include "app/Main.h"
namespace velmora {
void TMainForm::OpenProjectFolder() {}
void TMainForm::GameStart() {}
void TMainForm::TestPlay() {}
void TMainForm::TukuruExecute() {}
} // namespace velmora
