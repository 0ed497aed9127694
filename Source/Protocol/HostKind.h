#pragma once

/** The hosts that the editor treats in their own way. The plug-in reads it once from the
    host it runs in (Host/HostDetection.h); tests choose one directly. */
enum class HostKind
{
    other,
    abletonLive,
    logic,
    cubase,
    proTools
};
