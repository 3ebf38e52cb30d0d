#pragma once

// Installs the shop family: the application's purchase keeper, and the family's panels under
// their tags in the panel registry. The program and the tests call it once before the base
// camp opens.
void RegisterShopPanels();
