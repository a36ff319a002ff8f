9#N + $1;
#N print $2 $3;
