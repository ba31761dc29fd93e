# The layer table: which folder of src/ belongs to which layer, which layers a layer may
# include, and which folders may include an outside library. cmake/check_layers.cmake enforces
# it on every header and source under src/ (CTest: layer_check). A new folder or library
# joins here with one line.
#
# Beyond the edges below, two rules hold between folders:
#   - a header that includes an outside library (directly or through headers of its own
#     folder) is library-facing and is included only inside its own folder;
#   - game code reaches a platform package only through its public header,
#     platform/<package>/<package>.hpp.

# Folders (relative to src/) and their layer; "platform/*" makes each package its own folder.
set(ROUTEFIRE_LAYER_FOLDERS
  "core          core"
  "platform/*    platform"
  "mission       game"
  "enemy         game"
  "weapons       game"
  "economy       game"
  "ui            game"
  "monetisation  game"
  "bot           bot"
  "app           app")

# Allowed edges: a layer and the layers whose headers it may include (its own included).
set(ROUTEFIRE_LAYER_EDGES
  "core      core"
  "platform  core platform"
  "game      core platform game"
  "bot       core platform game bot"
  "app       core platform game bot app")

# Outside libraries: an include prefix and the folders that may include it. Includes in angle
# brackets that match no row (the standard and system headers) are allowed everywhere;
# nlohmann-json and GLM are part of core's interface and so need no row.
set(ROUTEFIRE_LAYER_LIBRARIES
  "btBulletDynamicsCommon.h  platform/physics"
  "btBulletCollisionCommon.h platform/physics"
  "BulletCollision/          platform/physics"
  "BulletDynamics/           platform/physics"
  "LinearMath/               platform/physics"
  "recastnavigation/         platform/navigation"
  "Recast.h                  platform/navigation"
  "Detour                    platform/navigation"
  "sqlite3.h                 platform/storage"
  "tweeny/                   platform/tween"
  "tweeny.h                  platform/tween"
  "SDL                       platform/render app"
  "epoxy/                    platform/render app"
  "imgui                     platform/render app"
  "CLI/                      app")

# Internal headers: a header and the folders that may include it, whatever else it includes. The
# World's accessor for the content loader is one: outside core nothing may build objects that
# enter the World later. The OpenGL backend is another: only the window front end draws with it.
set(ROUTEFIRE_LAYER_INTERNAL
  "core/loader_access.hpp    core"
  "platform/render/renderer_gl.hpp  platform/render app")
