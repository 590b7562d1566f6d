#pragma once
// RegisterScreens: every screen of the program in the registry, by class name.
void RegisterScreens();
