/* _q81_platform.xsl */
