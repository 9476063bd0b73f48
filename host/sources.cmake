# The host's sources, which the Linux build and the page's build both read:
# those the page builds too, and those of Linux alone (the PNG pictures, the
# decoder's module and processes, and the worker processes of parallel runs),
# which the page replaces by its own.
set(PEXLO_HOST_SOURCES
  ${PEXLO_ROOT}/host/codepage.cpp
  ${PEXLO_ROOT}/host/contact_sheet.cpp
  ${PEXLO_ROOT}/host/decode_ahead.cpp
  ${PEXLO_ROOT}/host/decoding.cpp
  ${PEXLO_ROOT}/host/frontend_loader.cpp
  ${PEXLO_ROOT}/host/host_options.cpp
  ${PEXLO_ROOT}/host/host_outputs.cpp
  ${PEXLO_ROOT}/host/host_power.cpp
  ${PEXLO_ROOT}/host/label_font.cpp
  ${PEXLO_ROOT}/host/label_font_data.cpp
  ${PEXLO_ROOT}/host/messages.cpp
  ${PEXLO_ROOT}/host/module_loader.cpp
  ${PEXLO_ROOT}/host/nearest_word.cpp
  ${PEXLO_ROOT}/host/option_list.cpp
  ${PEXLO_ROOT}/host/picture_decoding.cpp
  ${PEXLO_ROOT}/host/picture_formats.cpp
  ${PEXLO_ROOT}/host/picture_names.cpp
  ${PEXLO_ROOT}/host/picture_places.cpp
  ${PEXLO_ROOT}/host/png_output.cpp
  ${PEXLO_ROOT}/host/progress.cpp
  ${PEXLO_ROOT}/host/run.cpp
  ${PEXLO_ROOT}/host/signals.cpp
  ${PEXLO_ROOT}/host/usable_cores.cpp
  ${PEXLO_ROOT}/host/status_text.cpp
  ${PEXLO_ROOT}/host/visible_text.cpp
  ${PEXLO_ROOT}/host/watch/outcomes.cpp
  ${PEXLO_ROOT}/host/watch/picture_check.cpp
  ${PEXLO_ROOT}/host/watch/picture_opens.cpp
  ${PEXLO_ROOT}/host/watch/shown_picture.cpp
)
set(PEXLO_HOST_LINUX_SOURCES
  ${PEXLO_ROOT}/host/decode_processes.cpp
  ${PEXLO_ROOT}/host/decode_worker.cpp
  ${PEXLO_ROOT}/host/decoder_loader.cpp
  ${PEXLO_ROOT}/host/memory_file.cpp
  ${PEXLO_ROOT}/host/parallel_runs.cpp
  ${PEXLO_ROOT}/host/png_image.cpp
  ${PEXLO_ROOT}/host/run_records.cpp
  ${PEXLO_ROOT}/host/run_ties.cpp
  ${PEXLO_ROOT}/host/runs_worker.cpp
  ${PEXLO_ROOT}/host/worker_signals.cpp
)
