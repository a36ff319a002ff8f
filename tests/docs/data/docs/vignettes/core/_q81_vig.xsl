/* vignettes/core/_q81_vig.xsl */
