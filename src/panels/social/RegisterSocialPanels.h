#pragma once

// Registers the post, quest, board, event, friend and ranking panels of this library under
// their tags (or registry keys) in the panel registry. The program calls it before the base
// camp runs.
void RegisterSocialPanels();
