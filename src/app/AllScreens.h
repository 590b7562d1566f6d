#pragma once
// Registers every screen the main window's commands open, by class name.
void RegisterScreens();
