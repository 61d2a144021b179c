# Binaries that do not depend on where the tree is: source paths that the
# compiler writes (debug information, __FILE__ in assertions) are relative
# to the tree's root, wherever it was checked out. Times come from
# SOURCE_DATE_EPOCH, which the build scripts set to the last commit's.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
