#N vpatcher 10 20 300 400;
#N print loaded;
#N + 1;
tyx sleep 2;
