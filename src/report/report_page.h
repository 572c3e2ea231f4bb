// The fixed parts of the report page: its style, the end of its legend and its script.
#pragma once

extern const char* const report_style;
// The legend after the colours of the gene kinds: orientation, outlines and branch marks.
extern const char* const report_legend_rest;
extern const char* const report_script;
