textures/big
{
{
map a
rgbgen wave sin 0 365072000000 0.25 1
}
{
animmap 100000000000000000000 a b c
}
}
