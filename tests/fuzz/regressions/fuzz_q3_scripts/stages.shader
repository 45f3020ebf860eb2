textures/x/y
{
cull none
deformvertexes wave 100 sin 0 2 0 0.5
{
map $lightmap
rgbgen identity
}
{
animmap 4 a b c
blendfunc gl_dst_color gl_zero
tcmod scroll 0.1 0
tcmod rotate 30
tcmod stretch triangle 1 0.5 0 1
}
{
clampmap d
alphafunc ge128
tcgen environment
rgbgen wave square 0 1 0 2
depthfunc equal
}
}
{
"classname" "light"
}
