#N vpatcher 10 20 300 400;
#N print text;
#N + 1;
  