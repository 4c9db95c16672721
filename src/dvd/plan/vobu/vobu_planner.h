#pragma once

class CVOBSNode;

/// Cuts every cell of a VOB set whose video has been listed into VOBUs, at GOP boundaries. Where the video
/// pauses or ends early, VOBUs without video fill the time. Preserved VOBs are left as they are.
void VobuPlanner(CVOBSNode& vobs);
