#pragma once

class CPurchaseKeeper;

// The application's purchase keeper over the writable folder, installed on the runtime
// bridge: it sends through the game session while the lock is free and the game server is
// connected (removing the store's cover from the base camp once a receipt is sent), reports
// each receipt's first send to analytics, and tells the shop that started a purchase (found on
// the running base camp) of the store's answer. Each call makes it anew over the folder of the
// moment (the registration calls it once).
CPurchaseKeeper& InstallPurchaseKeeper();
// The installed keeper; null before InstallPurchaseKeeper or after UninstallPurchaseKeeper.
CPurchaseKeeper* PurchaseKeeper();
void UninstallPurchaseKeeper();
